#include "console/program.h"
#include "dicepair/dicepair.h"

int main() { return console::Main(dicepair::Play); }
