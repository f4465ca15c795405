#pragma once

// A batch list as the family tests read it: each item in list order, its request built
// once without an exchange, and written down as the test's expectations spell it.

#include "HARTFrame.h"
#include "HARTGeneric.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace devicetest {

// One item of a batch list.
struct TBatchStep
{
    enum TKind {
        Separator,
        Control,
        PageLoop, // an indexed item left unbuilt
        NotBuilt, // a request item without a builder, or whose builder answered false
        NoFrame,  // a builder answered true without a frame that parses
        Request,
    };
    TKind Kind = NotBuilt;
    bool Indexed = false; // the item repeats over an index
    uint16_t Command = 0;
    QByteArray Data;

    // What tells a request's purpose: command 130's mode byte (after the password), any
    // other command's first data byte; -1 without data.
    int Selector() const
    {
        if (Data.isEmpty())
            return -1;
        return uint8_t(Command == 130 ? Data.back() : Data.at(0));
    }
};

// The engine's batch list item by item, each request item (and indexed item, unless
// aBuildPageLoops is false) built once in list order.
inline std::vector<TBatchStep> BatchSteps(THART_Generic &aEngine, bool aBuildPageLoops = true)
{
    std::vector<TBatchStep> steps;
    for (const TBatchListItem &item : aEngine.BatchList()) {
        TBatchStep step;
        step.Indexed = item.IsIndexedItem();
        if (item.IsSeparatorItem())
            step.Kind = TBatchStep::Separator;
        else if (item.IsControlItem())
            step.Kind = TBatchStep::Control;
        else if (step.Indexed && !aBuildPageLoops)
            step.Kind = TBatchStep::PageLoop;
        else if (!item.QueryFnc || !item.QueryFnc())
            step.Kind = TBatchStep::NotBuilt;
        else {
            THARTFrame f;
            if (ParseHARTFrame(aEngine.GetOutgoingFrame(), f) != hferr_NONE)
                step.Kind = TBatchStep::NoFrame;
            else {
                step.Kind = TBatchStep::Request;
                step.Command = f.Command;
                step.Data = f.Data;
            }
        }
        steps.push_back(step);
    }
    return steps;
}

// How a test writes the steps down. A null text leaves such steps out; a builder that
// answered true without a frame is always written "none".
struct TStepTexts
{
    const char *Separator = "ctl";
    const char *Control = "ctl";
    const char *NotBuilt = "none";
    const char *PageLoop = nullptr;      // given: indexed items are written so, unbuilt
    const char *IndexedMark = "";        // after a built indexed item's request
    std::vector<uint16_t> WithSelector{}; // the commands written "command/selector"; none
                                          // given: every command with data
};

// The batch as text: a request as "command" or "command/selector" ("130/85"), the
// other steps as aTexts names them.
inline std::vector<std::string> BatchStepTexts(THART_Generic &aEngine, const TStepTexts &aTexts = {})
{
    std::vector<std::string> out;
    for (const TBatchStep &step : BatchSteps(aEngine, aTexts.PageLoop == nullptr)) {
        const char *text = nullptr;
        switch (step.Kind) {
        case TBatchStep::Separator: text = aTexts.Separator; break;
        case TBatchStep::Control: text = aTexts.Control; break;
        case TBatchStep::PageLoop: text = aTexts.PageLoop; break;
        case TBatchStep::NotBuilt: text = aTexts.NotBuilt; break;
        case TBatchStep::NoFrame: text = "none"; break;
        case TBatchStep::Request: {
            std::string s = std::to_string(step.Command);
            const auto &selected = aTexts.WithSelector;
            if (step.Selector() >= 0 &&
                (selected.empty() || std::find(selected.begin(), selected.end(), step.Command) != selected.end()))
                s += "/" + std::to_string(step.Selector());
            if (step.Indexed)
                s += aTexts.IndexedMark;
            out.push_back(s);
            continue;
        }
        }
        if (text)
            out.emplace_back(text);
    }
    return out;
}

} // namespace devicetest
