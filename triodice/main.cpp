#include "console/program.h"
#include "triodice/triodice.h"

int main() { return console::Main(triodice::Play); }
