#pragma once
// Registers the rendering, input, GUI, media and animation component classes
// with the component factory under their full names, so scene descriptions
// can name them ("Host.Camera", "Host.MeshRenderer", ...). Idempotent.
// Main thread only.
namespace Host {
void RegisterRenderComponents();
} // namespace Host
