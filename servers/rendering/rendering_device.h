#pragma once

// The low-level rendering device, as far as the rendering server needs it today: the kind of
// video adapter it reports, the process's first device and the making of local devices. The
// device's own interface grows here with the renderers.

#include "core/object/class_db.h"

class RenderingDevice : public Object {
	QZCLASS(RenderingDevice, Object);

	static RenderingDevice *singleton;

public:
	enum DeviceType {
		DEVICE_TYPE_OTHER,
		DEVICE_TYPE_INTEGRATED_GPU,
		DEVICE_TYPE_DISCRETE_GPU,
		DEVICE_TYPE_VIRTUAL_GPU,
		DEVICE_TYPE_CPU,
		DEVICE_TYPE_MAX,
	};

	// The first device created in the process; null when none exists.
	static RenderingDevice *get_singleton() { return singleton; }

	// A new device of the same implementation, with its own logical device; the caller owns it.
	virtual RenderingDevice *create_local_device() = 0;

	RenderingDevice();
	~RenderingDevice() override;
};

VARIANT_ENUM_CAST(RenderingDevice::DeviceType)
