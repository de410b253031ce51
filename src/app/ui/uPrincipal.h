#pragma once
// The main window.

#include <QMainWindow>

class TfmCotacao : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmCotacao(QWidget* parent = nullptr);
};
