#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

// The events both generations of linearisation table frames raise to their owner.
using TDownloadStart_Event = std::function<void(QObject *Sender)>;
using TUploadStart_Event = std::function<void(QObject *Sender)>;
using TDeleteAll_Event = std::function<void(QObject *Sender, bool &DelEnabled)>;
