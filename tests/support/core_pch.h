#pragma once
// Headers nearly every test below the windows includes, compiled once for all of
// them: no Qt Gui or Widgets, which those tests do not link. Qt Test is the
// costliest of them (seconds a file); it reads the build folder's path, which every
// test shares, as all are defined in one folder.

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
#include <QtTest>

namespace pelmora {} // namespace pelmora
