#pragma once

#include <stdexcept>
#include <string>

namespace corvane {

// The one error type of the project: it carries the message text that the programs show to the user
// (in a message box captioned "Corvane Astronomical Tables", or on standard error).
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace corvane
