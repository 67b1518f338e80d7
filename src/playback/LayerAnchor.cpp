// Placeholder so the layer library exists before its first class.
namespace lw_playback_layer {}
