#pragma once
#include <QString>

class QWidget;

// The save prompt of form_seams.h with a file name proposed: the prompt a
// test installed (SetSaveFileNamePrompt) gets the name, else the file dialog
// opens in the folder last used for the kind of file with the name filled in.
QString PromptSaveFileName(QWidget* parent, const QString& filter, const QString& proposedName);
