/*
 * Starts the phone with default hooks; its result becomes the exit code.
 */
#include "program/program_entry.h"

int main(int argc, char** argv) { return qel::RunQelPhone(argc, argv); }
