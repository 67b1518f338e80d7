// Placeholder so the layer library exists before its first class.
namespace lw_command_layer {}
