// Placeholder until the configuration store lands.
#include <cstdio>
int main() { std::puts("quorvel-core"); return 0; }
