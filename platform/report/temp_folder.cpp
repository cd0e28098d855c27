/*
 * Asks the files module for the two temporary folders and rethrows its errors as report::Error
 * with the same message, so callers catch one type.
 */
#include "platform/report/temp_folder.h"

#include "platform/files/files_error.h"
#include "platform/files/private_temp.h"
#include "platform/report/error.h"

namespace report
{

QString privateTempFolder()
{
    try {
        return files::privateTempPath();
    } catch (const files::Error &e) {
        throw Error(e.message());
    }
}

QString keptTempFolder()
{
    try {
        return files::keptTempPath();
    } catch (const files::Error &e) {
        throw Error(e.message());
    }
}

} // namespace report
