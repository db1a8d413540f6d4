// The string space is a byte budget: every stored text charges its bytes, and
// every table row the descriptors of its texts; both are given back when they go.
#include "textrt/text/string_space.h"

#include "textrt/text/run_error.h"

namespace korvelin::string_space_detail {

void RaiseOutOfStringSpace() { Raise(kOutOfStringSpace); }

}  // namespace korvelin::string_space_detail
