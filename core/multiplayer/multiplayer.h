#pragma once

// The modes of the multiplayer layer, shared by peers, the API and the scene layer. Scripts see
// them as the global enums "TransferMode" and "RPCMode".

#include "core/variant/type_info.h"

namespace Multiplayer {

enum TransferMode {
	TRANSFER_MODE_UNRELIABLE,
	TRANSFER_MODE_UNRELIABLE_ORDERED,
	TRANSFER_MODE_RELIABLE,
};

enum RPCMode {
	RPC_MODE_DISABLED, // No remote calls at all.
	RPC_MODE_ANY_PEER, // Any peer may call.
	RPC_MODE_AUTHORITY, // Only the multiplayer authority may call.
};

} // namespace Multiplayer

VARIANT_ENUM_CAST(Multiplayer::TransferMode);
VARIANT_ENUM_CAST(Multiplayer::RPCMode);
