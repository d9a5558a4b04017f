// Resource identifiers of the installer.
#pragma once

#define IDI_INSTALLER 1
#define IDB_INSTALLER_PICTURE 100
