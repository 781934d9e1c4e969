/*
 * Joins the per-user runtime folder, which ends in '/', and the socket's name.
 */
#include "platform/handoff_socket_path.h"

#include "platform/runtime_folder.h"

namespace qel {

std::string HandOffSocketPath() { return UserRuntimeFolder() + "TobrisaQelPhone.App"; }

}  // namespace qel
