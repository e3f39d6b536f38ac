#include "Application.h"
#include "MessageBoxSink.h"
#include "Unit1.h"

#include <exception>
#include <memory>

int main(int argc, char* argv[])
{
    TuringApplication app(argc, argv);
    std::unique_ptr<TForm1> form1(StartUp());
    try {
        form1->show();
        return app.exec();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
    return 0;
}
