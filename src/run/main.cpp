/*
 * Joins the arguments into one command tail; RunProgram's result becomes the exit status.
 */
#include "platform/arguments.h"
#include "run/run_program.h"

int main(int argc, char** argv) {
  return tolrep::RunProgram(tolrep::ProgramCommandTail(argc, argv));
}
