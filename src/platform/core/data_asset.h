// DataAsset: designer data that lives in the asset database for the whole run.
#pragma once

#include <string>

#include "platform/core/object.h"

namespace bb {

// Base of every data asset (levels, player stats, channels, sound effects ...). The asset database
// owns them; behaviours hold plain pointers or Refs. Run-time changes stay until the process ends.
class DataAsset : public Object {
public:
    ~DataAsset() override = default;
    // Content path the asset was loaded from ("levels/level03"); empty for assets made in code.
    const std::string& assetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }
    // Called once after the loader has set every field (and for assets made in code, by whoever
    // makes them, when they want it).
    virtual void OnLoaded() {}

private:
    std::string assetPath_;
};

}  // namespace bb
