#pragma once
// An error that ends a request with an HTTP status and a stable machine-readable code.

#include <stdexcept>
#include <string>

namespace cmstore {

class ApiError : public std::runtime_error {
 public:
  ApiError(int status, std::string code, const std::string& message)
      : std::runtime_error(message), mStatus(status), mCode(std::move(code)) {}

  int Status() const { return mStatus; }
  const std::string& Code() const { return mCode; }

 private:
  int mStatus;
  std::string mCode;
};

}  // namespace cmstore
