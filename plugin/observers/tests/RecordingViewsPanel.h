/*
 * Takes the place of the views panel and does nothing but remember what it is sent. A call appends
 * a short text to one list, which keeps the order across the different kinds of call. Calls that
 * carry a whole view, document, preset, pose or projection also append a copy to a list of that
 * kind. Tests read the lists directly or through the two filters, and can clear part of them
 * between steps.
 */
#pragma once

// The application's views panel as the tests see it: every call the plug-in sends, as a short
// text in order, with the records of views, documents and presets kept.

#include "Include/Shared/Link/IViewManagementVISTREL.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Vistrel::ObserverTesting {

class RecordingViewsPanel final : public ViewManagement::IViewManagementVISTREL {
public:
    void addPreset(const ViewManagement::VisualPreset& preset) override
    {
        calls.push_back("addPreset " + preset.name);
        presets.push_back(preset);
    }
    void addView(const ViewManagement::View& view) override
    {
        calls.push_back("addView " + view.Name);
        views.push_back(view);
    }
    void modifyView(const ViewManagement::View& view) override
    {
        calls.push_back("modifyView " + view.Name);
        // Appended, not replaced: adding and then modifying one view leaves two records, the newer
        // last.
        views.push_back(view);
    }
    void selectView(const std::string& id) override { calls.push_back("selectView " + id); }
    void selectDocument(const std::string& id) override { calls.push_back("selectDocument " + id); }
    void syncCameraPose(const ViewManagement::CameraPose& pose) override
    {
        calls.push_back("pose");
        poses.push_back(pose);
    }
    void syncCameraProjection(const ViewManagement::Camera& camera) override
    {
        calls.push_back("projection");
        projections.push_back(camera);
    }
    void syncSunPosition(const ViewManagement::SunPosition& sun) override
    {
        // Null when the sun position holds another alternative. The latitude loses its fraction in
        // the cast, so 48.9 is recorded as "sun 48".
        const auto* placeAndTime = std::get_if<ViewManagement::PlaceAndTimeSunPosition>(&sun);
        calls.push_back(placeAndTime == nullptr ? std::string("sun explicit")
                                                : "sun " + std::to_string(static_cast<int>(placeAndTime->Latitude)));
    }
    void syncPreset(const std::string& id) override { calls.push_back("syncPreset " + id); }
    // Only notes the request; the records kept so far stay.
    void clear() override { calls.push_back("clear"); }
    void addDocument(const ViewManagement::Document& document) override
    {
        calls.push_back("addDocument " + document.Name);
        documents.push_back(document);
    }
    void modifyDocument(const ViewManagement::Document& document) override
    {
        calls.push_back("modifyDocument " + document.Name);
        documents.push_back(document);
    }
    void deleteDocument(const std::string& id) override { calls.push_back("deleteDocument " + id); }
    void deleteView(const std::string& id) override { calls.push_back("deleteView " + id); }
    void createDefaultPreset() override { calls.push_back("createDefaultPreset"); }
    void setSyncHostAppToVistrelRequested(const bool& requested) override
    {
        // Both texts begin with "sync o", which cameraCalls relies on.
        calls.push_back(requested ? "sync on" : "sync off");
    }
    void setViewPortAspectRatio(const ViewManagement::ViewAspectRatio& ratio) override
    {
        // to_string writes six decimals, so a ratio of 1.5 becomes "aspect 1.500000".
        calls.push_back("aspect " + std::to_string(ratio.aspectRatio));
    }

    // The calls about the camera and the sun only.
    std::vector<std::string> cameraCalls() const
    {
        std::vector<std::string> found;
        // rfind with position 0 can match only at the start of the text. "sync o" takes in "sync
        // on" and "sync off" but not "syncPreset P-1", which has no space there.
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found), [](const std::string& call) {
            return call == "pose" || call == "projection" || call == "clear" || call.rfind("sun ", 0) == 0
                   || call.rfind("sync o", 0) == 0;
        });
        return found;
    }
    // The calls that start with the word.
    std::vector<std::string> starting(const std::string& word) const
    {
        std::vector<std::string> found;
        // A plain prefix test: "addView" finds "addView Garden", while "add" would also bring in
        // documents and presets.
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [&](const std::string& call) { return call.rfind(word, 0) == 0; });
        return found;
    }
    void reset()
    {
        // Documents, presets and projections are kept across a reset.
        calls.clear();
        views.clear();
        poses.clear();
    }

    std::vector<std::string> calls;
    std::vector<ViewManagement::View> views;
    std::vector<ViewManagement::Document> documents;
    std::vector<ViewManagement::VisualPreset> presets;
    std::vector<ViewManagement::CameraPose> poses;
    std::vector<ViewManagement::Camera> projections;
};

} // namespace Vistrel::ObserverTesting
