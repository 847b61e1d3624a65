/*
 * Writes the envelope fields alone, as *this is a plain Response here.
 */
#include "gameserver/response.hpp"

namespace NetWork {

std::string Response::ToJson() const { return JsonHelper::ToJson(*this); }

}  // namespace NetWork
