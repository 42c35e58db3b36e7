// The four forms of an MHS address text ("user[.app] @ host {ext} (comment)").
// Each is a pure function of its input and keeps its letter case.
#pragma once

#include <string>
#include <string_view>

namespace orvik {

// user (with application part) " @ " host [" " {extended part}]; comment dropped.
std::string WrittenForm(std::string_view address);
// user (without application part) " @ " host.
std::string UserAndHostForm(std::string_view address);
// user (without application part) " @ " host [" {" first brace group "}"].
std::string ComparisonForm(std::string_view address);
// "comment (" WrittenForm ")" when the comment is not empty, else WrittenForm.
std::string PersonalNameForm(std::string_view address);

}  // namespace orvik
