#pragma once
// The command line as the run takes it. Names are bytes as the system hands them over; where
// it keeps the command line as wide text (Windows), they are that text's UTF-8.
#include <string>
#include <vector>

namespace tolrep {

// The arguments after the program's name, split by the system's rules.
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

// The command tail: what was typed after the program's name. Where the system keeps the command
// line as text (Windows), that text as typed, blanks and double quotes included; where it hands
// over split arguments, JoinedArguments of them.
std::string ProgramCommandTail(int argc, const char* const* argv);

// The tail that split arguments stand for: joined with single blanks, and an argument that holds
// a blank between other characters (a name the shell was given in quotes) put in double quotes,
// so that it stays one name. One that holds a double quote itself is joined as it is, and its
// quotes are read as typed ones: a double quote can never be part of a name, so "TELIX.USE"
// is TELIX.USE, and a quote that does not enclose a whole name is refused as "Bad file name".
std::string JoinedArguments(const std::vector<std::string>& arguments);

}  // namespace tolrep
