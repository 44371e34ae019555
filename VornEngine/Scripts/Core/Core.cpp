// Anchor of the framework library.
namespace VornEngine {
const char* FrameworkName() { return "VornEngine"; }
}
