#include "Core/Table/TableParse.h"

#include "Core/App/App.h"
#include "Core/Table/BundleTextLoader.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"

namespace VornEngine::Core::Excel2Table {

void TableParse::LoadAsset() {
    if (!m_content.empty()) return;
    if (App::runModel == AppRunModel::Develop) {
        // A missing file is the empty text; a read failure is logged by FileReadAllText.
        bool succeed = false;
        m_content = FilePathUtils::FileReadAllText(FilePathUtils::Combine(AppUtils::TableDataDirectory(), m_tableName + ".csv"),
                                                   succeed);
        return;
    }
    const std::string resPath = FilePathUtils::Combine(AppUtils::TableDataBundleRootDirectory(), m_tableName);
    std::unique_ptr<BundleTextLoader> loader;
    try {
        loader = BundleTextLoader::Allocate(resPath);
    } catch (const BundleTextLoaderError& e) {
        throw TableParseError("[" + m_tableName + "] " + e.what());
    }
    // The loader is released on every path, also when the asset does not load.
    BundleTextLoaderGuard release(loader.get());
    loader->LoadSync();
    const auto asset = loader->textAsset();
    if (!asset || !asset->isValid())
        throw TableParseError("[" + m_tableName + "] the text asset of '" + resPath + "' did not load or is not text");
    m_content = asset->text();  // a leading byte-order mark is skipped
}

} // namespace VornEngine::Core::Excel2Table
