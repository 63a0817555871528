#include "console/program.h"
#include "hitstand/rounds.h"

int main() { return console::Main(hitstand::Play); }
