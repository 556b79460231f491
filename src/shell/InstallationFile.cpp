/*
 * Finds the installation configuration beside the running program and reads it through
 * LoadInstallationConfig.
 */
#include "shell/InstallationFile.h"

#include <QCoreApplication>
#include <QDir>

#include "model/Installation.h"

namespace trovalin {

QString InstallationFilePath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(kInstallationConfigName);
}

bool LoadInstallationFile() { return LoadInstallationConfig(InstallationFilePath().toStdString()); }

}  // namespace trovalin
