// Writes the blank drawing sheets into the folder given as the argument (the
// folder of the help pages).
#include "platform/imaging/blank_sheet.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: planquill-make-blank-sheets FOLDER\n");
        return 2;
    }
    if (!platform::imaging::WriteBlankSheets(args[1])) {
        std::fprintf(stderr, "the blank sheets could not be written to %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
