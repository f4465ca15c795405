#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// One page of the control gallery: a name (also the screenshot's file name)
// and a factory for the widget it shows.
struct TGalleryPage
{
    QString Name;
    std::function<QWidget *()> Create;
};

// Every page, in the order shown. Each *GalleryPages.cpp adds its own.
std::vector<TGalleryPage> &GalleryPages();

// Adds pages at start-up: `static const bool reg = AddGalleryPages({...});`.
bool AddGalleryPages(std::vector<TGalleryPage> pages);

// The base controls: edits, check box, label, spin edits of every button kind
// and a parameter item's not-valid hint.
QWidget *CreateBaseControlsPage(QWidget *parent);
