/*
 * Finds a prompt's text by its id in two steps: the entry AfxFindString returns comes first, then
 * a built-in English table. The %1 and %2 marks come back unfilled, so putting in the file name or
 * limit is left to the caller.
 */
#include "platform/framework/framework_strings.h"

#include "platform/framework/resources.h"

CString AfxFrameworkString(UINT id) {
  if (const char* own = AfxFindString(id)) return CString(own);
  // Static, so the table is set up once and shared by later calls. The search below is linear and
  // stops at the first match, so of two rows with one id the later would never be found.
  static const StringRes kBuiltIn[] = {
      {AFX_IDP_INVALID_FILENAME, "Invalid file name: %1."},
      {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document %1."},
      {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document %1."},
      {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
      {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
      {AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format: %1."},
      {AFX_IDP_FAILED_INVALID_PATH,
       "%1\nCannot find this file.\nPlease verify that the correct path and file name are given."},
      {AFX_IDP_FAILED_DISK_FULL, "Destination disk drive is full: %1."},
      {AFX_IDP_FAILED_ACCESS_READ, "Unable to read from %1, it is opened by someone else."},
      {AFX_IDP_FAILED_ACCESS_WRITE,
       "Unable to write to %1, it is read-only or opened by someone else."},
      {AFX_IDP_FAILED_MEMORY_ALLOC, "Out of memory."},
      {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
      {AFX_IDP_PARSE_INT, "Please enter an integer."},
      {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
      {AFX_IDP_PARSE_BYTE, "Please enter an integer between 0 and 255."},
      {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
      {AFX_IDP_NO_HELP, "No help is available."},
      {AFX_IDP_COMMAND_FAILURE, "Failed to execute the command."},
      {AFX_IDP_NO_SUCH_FONT,
       "There is no font with that name.\nChoose a font from the list of fonts."},
      {AFX_IDS_FILE_NEW_TITLE, "New"},
  };
  for (const StringRes& s : kBuiltIn)
    if (s.id == id) return CString(s.text);
  // An id in neither table gives an empty string, not an error.
  return CString();
}
