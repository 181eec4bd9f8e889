#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"
#include "QuorvelDarireri/Startup/EntryPoint.h"

int main(int argc, char **argv)
{
    // The executable is where the checks meet the start-up: the application library itself holds no check.
    QuorvelDarireri::BuiltInChecks checks;
    return QuorvelDarireri::EntryPoint::run(argc, argv, checks);
}
