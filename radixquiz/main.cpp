#include "console/program.h"
#include "radixquiz/radixquiz.h"

int main() { return console::Main(radixquiz::Play); }
