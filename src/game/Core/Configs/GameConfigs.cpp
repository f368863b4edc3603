/*
 * Guards two uses of config data: reading a level's template, which throws when unset, and loading
 * tuning values that later serve as divisors.
 */
#include "Core/Configs/GameConfigs.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/EngineError.h"

namespace Core::GameLevels {

const engine::Prefab& GameLevel::LevelSchema() const {
    if (!levelSchema) throw std::runtime_error("GameLevel does not contain reference to LevelSchema!");
    return *levelSchema;
}

}  // namespace Core::GameLevels

namespace {

void RequirePositive(const std::string& file, const char* field, float value) {
    // NaN fails the comparison and infinity fails isfinite, so both are refused along with 0 and
    // negative numbers.
    if (value > 0.0f && std::isfinite(value))
        return;
    std::ostringstream found;
    found << value;
    throw engine::AssetError(file + ": field 'GameConfig." + field +
                             "' must be a finite number greater than 0, found " + found.str());
}

}  // namespace

void GameConfig::CheckValues(const std::string& file) const {
    // With no asset path to report, the error names the config object instead.
    const std::string where = file.empty() ? name() : file;
    // The player's turn divides by one, the danger tint by the other.
    RequirePositive(where, "_speedRotation", _speedRotation);
    RequirePositive(where, "_lineDanger", _lineDanger);
}
