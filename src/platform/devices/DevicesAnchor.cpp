namespace lw_devices_anchor {}
