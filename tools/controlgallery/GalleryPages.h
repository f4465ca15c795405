#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// One page of the gallery: its name (the PNG's file name) and how it is made.
struct TGalleryPage
{
    QString Name;
    std::function<QWidget *(QWidget *parent)> Create;
};

// Every page, in tab order.
std::vector<TGalleryPage> GalleryPages();

// The base controls: edits, check box, label, spin edits of every button kind
// and a parameter item's not-valid hint.
QWidget *CreateBaseControlsPage(QWidget *parent);
