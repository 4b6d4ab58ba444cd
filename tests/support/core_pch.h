#pragma once
// Headers nearly every test below the windows includes, compiled once for all of
// them: no Qt Gui or Widgets, which those tests do not link. Qt Test's own headers
// stay out: they read a build-folder path that differs between the tests.

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <QDir>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

namespace pelmora {} // namespace pelmora
