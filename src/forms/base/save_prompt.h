#pragma once
#include <QString>

class QWidget;

// The save prompt of form_seams.h with a file name proposed: the prompt a
// test installed (SetSaveFileNamePrompt) is asked as for any save, else the
// file dialog opens on the proposed name.
QString PromptSaveFileName(QWidget* parent, const QString& filter, const QString& proposedName);
