// VistrelStudio's entry point.
#include <QCoreApplication>

#include "VistrelGfxModule.h"
#include "VistrelLinkModule.h"

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s with %s and %s\n", "VistrelStudio", Vistrel_ModuleName(), vistrel::link::moduleName());
    return 0;
}
