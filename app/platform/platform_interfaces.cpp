// The key functions of the interfaces without a meta-object: defining their
// destructors here puts their vtables and type information in the platform
// library alone, so a cast across the binaries' boundary finds one type.

#include "platform/documents_folder.h"
#include "platform/file_picker.h"
#include "platform/phone_numbers.h"
#include "platform/platform_error.h"
#include "platform/share_service.h"
#include "platform/url_launcher.h"

DocumentsFolder::~DocumentsFolder() = default;
FilePicker::~FilePicker() = default;
PhoneNumbers::~PhoneNumbers() = default;
ShareService::~ShareService() = default;
UrlLauncher::~UrlLauncher() = default;
PlatformError::~PlatformError() = default;
