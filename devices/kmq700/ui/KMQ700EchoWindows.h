#pragma once

#include "Kx700ProEchoWindows.h"

// The echo diagram of the KMQ700: drawn as the Kx700Pro's, with the same interface, but
// without any threshold editing or file operation of its own. The echo map shows at
// first; the threshold line and the echo list triangles come on from the Series submenu.
class TKMQ700EchoListMapWForm : public TKx700ProEchoListMapWForm
{
    Q_OBJECT
public:
    explicit TKMQ700EchoListMapWForm(QWidget *owner = nullptr);

    static TVariant KMQ700Variant();
};

// The echo page of the KMQ700 programming window; like the Kx700Pro's, it refreshes on
// its own Get.
class TKMQ700ProEchoListMapFrame : public TKx700ProEchoListMapFrame
{
    Q_OBJECT
public:
    using TKx700ProEchoListMapFrame::TKx700ProEchoListMapFrame;

protected:
    TT400EchoListMapWForm *NewThresholdDiagramForm() override;
};
