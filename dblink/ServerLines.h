#pragma once

#include <record/ServerLines.h>

// The client's name for the server lines; they are written once, in
// server/ServerLines.h, for the client, the server and the tests alike.
namespace dblink {
namespace lines = server::lines;
} // namespace dblink
