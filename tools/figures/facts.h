// The facts. The guide writes out a few numbers that the program decides,
// where a number serves the reader better than a word: where the copy lies,
// and the worked example; it and the README also name the rule's neighbour.
// Each is a phrase that must stand in the page as it is printed here, worked
// out from the same checked run and passes as the figures; docs_facts
// (tests/docs/check_facts.sh) finds each in the page and, where the page says
// something else, prints what to write.
#pragma once

#include <string>
#include <vector>

#include "tools/figures/run.h"
#include "tools/figures/worked_example.h"

namespace figures {

struct Fact {
  std::string page;
  std::string phrase;
  std::string from;  // what decides it, for the check's message
};

std::vector<Fact> Facts(const WorkedExample& example, const Program& program);

}  // namespace figures
