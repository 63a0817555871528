#include "console/program.h"
#include "horsedice/horsedice.h"

int main() { return console::Main(horsedice::Play); }
