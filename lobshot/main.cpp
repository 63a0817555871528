#include "console/program.h"
#include "lobshot/lobshot.h"

int main() { return console::Main(lobshot::Play); }
