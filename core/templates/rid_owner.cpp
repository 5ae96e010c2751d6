#include "core/templates/rid_owner.h"

std::atomic<uint64_t> RID_AllocBase::base_id{ 1 };
