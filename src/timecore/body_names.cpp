#include "timecore/body_names.hpp"

#include "timecore/error.hpp"

namespace corvane {
std::string BodyName(std::int32_t) { throw Error("not implemented"); }
}  // namespace corvane
