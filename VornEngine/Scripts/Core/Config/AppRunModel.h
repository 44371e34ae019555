#pragma once
// How the build runs: Develop reads the authoring folders and starts the
// scripts at once without a hot update; the other models use the data set.

namespace VornEngine {

enum class AppRunModel {
    Develop = 0,
    Release = 1,
    Test = 2,
    TestRelease = 3,
};

} // namespace VornEngine
