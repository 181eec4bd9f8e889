#include "QuorvelDarireri/Startup/EntryPoint.h"

int main(int argc, char **argv)
{
    return QuorvelDarireri::EntryPoint::run(argc, argv);
}
