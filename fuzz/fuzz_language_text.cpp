// Arbitrary bytes as a language text file (one model's texts), cut into the
// texts of its keys the way the localization reads a file from the language
// bundle or the data folder. Beyond "no crash, no sanitizer report": there is
// one text per line feed plus one, none holds a line feed, and the texts
// joined by line feeds are the file again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/i18n/i18n.h"
#include "host/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> texts = VornEngine::Core::i18n::ModelTexts(text);
    if (texts.size() != static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1) __builtin_trap();
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].find('\n') != std::string::npos) __builtin_trap();
        if (i > 0) joined += '\n';
        joined += texts[i];
    }
    if (joined != text) __builtin_trap();
    return 0;
}
