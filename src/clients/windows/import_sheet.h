#pragma once
#include "clients/logic/person_import.h"
#include "forms/sheets/import_book.h"

// The cells of a loaded sheet as the imports read them. The sheet must
// outlive the view.
prsimport::ImportSheet ImportSheetOf(const sheets::Worksheet& sheet);
