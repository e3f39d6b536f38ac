#include "Application.h"
#include "MessageBoxSink.h"
#include "Unit1.h"

#include <exception>
#include <memory>

int main(int argc, char* argv[])
{
    TuringApplication app(argc, argv);
    // An error while the windows are built is shown in the error box too.
    std::unique_ptr<TForm1> form1;
    try {
        form1.reset(StartUp());
        form1->show();
        return app.exec();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
    return 1;
}
