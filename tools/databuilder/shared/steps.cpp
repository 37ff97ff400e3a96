// The list the data builder's steps add themselves to at start-up.
#include "tools/databuilder/shared/data_step.h"

namespace databuilder {

std::vector<Step>& Steps() {
    static std::vector<Step> steps;
    return steps;
}

} // namespace databuilder
