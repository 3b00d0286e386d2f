#pragma once
// Precompiled header of the window layers (platform, forms, shell, windows,
// tests): the core set plus the widget headers nearly every window uses.
#include "corvane_pch.h"
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>
