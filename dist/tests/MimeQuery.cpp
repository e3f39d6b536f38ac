// The MIME type the desktop gives a file, by its name alone and by its
// content alone, as Qt reads the shared-mime-info database of XDG_DATA_DIRS:
//   tm_mime_query FILE  prints "name: TYPE" and "content: TYPE".
#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tm_mime_query FILE\n");
        return 2;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tm_mime_query: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QMimeDatabase db;
    std::printf("name: %s\n", qPrintable(db.mimeTypeForFile(args[1], QMimeDatabase::MatchExtension).name()));
    std::printf("content: %s\n", qPrintable(db.mimeTypeForData(&file).name()));
    return 0;
}
