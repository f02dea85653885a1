#pragma once

// The renderer's exported interface: all that a program may use of libVistrelGfx. Every
// function answers a VistrelResult; every function with a handle checks it first (no handle, or
// an engine that is not rendering: ENGINE_NOT_INITIALIZED), then the render window where it
// needs one (NO_RENDER_WINDOW), then its arguments (INVALID_PARAMETER), then the state. No
// exception leaves a function: an unexpected failure answers GENERIC_ERROR and leaves its text
// for Vistrel_GetLastError. Text leaves the library only by copying into the caller's buffer of
// the given capacity (at most capacity - 1 units and a terminating zero). Calls come from one
// application thread; callbacks run on the renderer's threads.

#include "CameraParams.h"
#include "EngineErrorState.h"
#include "TimeData.h"
#include "VistrelAnnotationTypes.h"
#include "VistrelEntityGroupTypes.h"
#include "VistrelExternalWindow.h"
#include "VistrelInitParams.h"
#include "VistrelInteractionTypes.h"
#include "VistrelMaterialTypes.h"
#include "VistrelModelTypes.h"
#include "VistrelPlaceholderTypes.h"
#include "VistrelResult.h"
#include "VistrelSelectionTypes.h"
#include "VistrelValueTypes.h"
#include "VistrelVideoEditorTypes.h"

#include <cstddef>
#include <cstdint>

// The engine behind a handle; opaque to the application.
class IVistrel;

using GPUFeatureFlags = uint16_t;
// Hardware-accelerated ray tracing can be used.
constexpr GPUFeatureFlags GPU_FEATURE_HW_RAYTRACING = 1;

enum VistrelInputDevice : int32_t { INPUT_DEVICE_KEYBOARD_MOUSE = 0, INPUT_DEVICE_CONTROLLER = 1 };
using RayTracedSunShadowStatusChange = int32_t;

extern "C" {

// Start and stop.
VistrelResult Vistrel_Initialize(const VistrelInitParams& params, IVistrel** out,
                                 VistrelCallbackProcRendererError onError, bool showWindow);
VistrelResult Vistrel_Initialize_With_Working_Directory(const wchar_t* workingDirectory, IVistrel** out,
                                                        VistrelCallbackProc onClose,
                                                        VistrelCallbackProcRendererError onError, bool showWindow,
                                                        VistrelInitParams* params);
VistrelResult Vistrel_Initialize_From_Plugin(const wchar_t* workingDirectory, IVistrel** out,
                                             VistrelCallbackProc onClose, VistrelCallbackProcRendererError onError,
                                             int configIndex, bool flag, int value, const wchar_t** commands,
                                             int commandCount);
VistrelResult Vistrel_Initialize_WithRawInitParams(IVistrel** out, int configIndex, const wchar_t* directory,
                                                   const wchar_t** commands, int commandCount);
// `window` is a VistrelExternalWindow* (null: rendering without a display). The last five
// arguments are the addresses of the application's window callbacks (each may hold null).
VistrelResult Vistrel_StartAsyncRendering_IntoExternalWindow(
    IVistrel* handle, VistrelCallbackProcRendererError onError, void* context, void* window, const int* width,
    const int* height, const float* pixelRatio, void (*const* setMouseLocked)(void*, bool),
    bool (*const* getMouseLocked)(void*), float (*const* getDpi)(void*),
    void (*const* setWindowCaption)(void*, const wchar_t*, unsigned long long),
    void (*const* getWindowContentPosition)(void*, int&, int&));
// Destroys the engine (stopping its render loop) and sets *handle to null.
VistrelResult Vistrel_Uninitialize(IVistrel** handle);
VistrelResult Vistrel_GetLastError(IVistrel* handle, char* message, size_t maxLength);
VistrelResult Vistrel_GetVersion(IVistrel* handle, char* version, size_t maxLength);
VistrelResult Vistrel_GetDataDirectory(IVistrel* handle, wchar_t* path, size_t maxLength);
// The render window's native window (a NativeSurfaceHandle-like record of the window system).
VistrelResult Vistrel_GetRenderWindowHandle(IVistrel* handle, void** out);
VistrelResult Vistrel_RegisterOnHmdUsageChanged(IVistrel* handle, void (*callback)(int, bool));
VistrelResult Vistrel_RegisterOnRayTracedSunShadowsStatusChange(IVistrel* handle,
                                                                void (*callback)(RayTracedSunShadowStatusChange));
VistrelResult Vistrel_GetSupportedGPUFeatureFlags(GPUFeatureFlags* flags);

// Console.
VistrelResult Vistrel_SetConsoleEnabled(IVistrel* handle, bool enabled);
// Whether the console is open: while it is, the keys a person types are the console's.
VistrelResult Vistrel_IsConsoleOpen(IVistrel* handle, bool* open);

// Camera.
VistrelResult Vistrel_GetCamera(IVistrel* handle, CameraParams* out);
VistrelResult Vistrel_SetCamera(IVistrel* handle, CameraParams* params, CameraTransitionFlags flags,
                                void (*onTransitionEnded)(CameraTransitionEnded));
VistrelResult Vistrel_RegisterCameraParamsChanged(IVistrel* handle, void (*callback)(CameraParams));
VistrelResult Vistrel_RegisterMovementModeChanged(IVistrel* handle, void (*callback)(MovementMode));

// Date and place.
VistrelResult Vistrel_GetDate(IVistrel* handle, TimeData* out);
VistrelResult Vistrel_SetFullDate(IVistrel* handle, const TimeData* date);
VistrelResult Vistrel_SetDate(IVistrel* handle, int day, int month, int year, float hour);
VistrelResult Vistrel_SetTimeZone(IVistrel* handle, float diffHoursToGMT);
VistrelResult Vistrel_SetNorthAngleOffset(IVistrel* handle, float offset);
VistrelResult Vistrel_SetDateParamsChangedCallback(IVistrel* handle, void (*callback)(TimeData));

// Annotations: changes reach the scene at the next frame, in the order of the calls; removing
// all also drops the changes not yet applied.
VistrelResult Vistrel_AddAnnotation(IVistrel* handle, const vistrel::api::Annotation* annotation);
VistrelResult Vistrel_RemoveAnnotation(IVistrel* handle, int id);
VistrelResult Vistrel_RemoveAllAnnotations(IVistrel* handle);
VistrelResult Vistrel_RegisterAnnotationSelectionChangedCallback(IVistrel* handle,
                                                                 void (*callback)(int id,
                                                                                  SelectionStatusChange status));

// Entity groups: actions apply at the next frame, in the order of the calls; the bounding box
// is answered through the callback on the render thread in that frame. `results` may be null.
VistrelResult Vistrel_CreateEntityGroup(IVistrel* handle, int group);
VistrelResult Vistrel_RemoveEntityGroup(IVistrel* handle, int group);
VistrelResult Vistrel_AddModelInstancesToEntityGroup(IVistrel* handle, int group, unsigned count,
                                                     const IdInstancePair* instances, int* results);
VistrelResult Vistrel_RemoveModelInstancesFromEntityGroup(IVistrel* handle, int group, unsigned count,
                                                          const IdInstancePair* instances, int* results);
VistrelResult Vistrel_AddPlaceholderInstancesToEntityGroup(IVistrel* handle, int group, unsigned count,
                                                           const IdInstancePair* instances, int* results);
VistrelResult Vistrel_RemovePlaceholderInstancesFromEntityGroup(IVistrel* handle, int group, unsigned count,
                                                                const IdInstancePair* instances, int* results);
VistrelResult Vistrel_GetEntityGroupBoundingBox(IVistrel* handle, int group, EntityGroupBoundingBoxCallback callback);

// Selection. Enabling and disabling take effect with the render window's next command processing;
// disabling is refused unless the selection of models is the current mode.
VistrelResult Vistrel_GetSelectionModeEnabled(IVistrel* handle, bool* enabled);
VistrelResult Vistrel_SetSelectionModeEnabled(IVistrel* handle, bool enabled);
VistrelResult Vistrel_ActivateHoverEffect(IVistrel* handle, uint32_t modelId, uint32_t instanceId);
VistrelResult Vistrel_DeactivateHoverEffect(IVistrel* handle, uint32_t modelId, uint32_t instanceId);
VistrelResult Vistrel_DeactivateAllHoverEffects(IVistrel* handle);
VistrelResult Vistrel_ActivateSelectionEffect(IVistrel* handle, uint32_t modelId, uint32_t instanceId);
VistrelResult Vistrel_DeactivateSelectionEffect(IVistrel* handle, uint32_t modelId, uint32_t instanceId);
VistrelResult Vistrel_DeactivateAllSelectionEffects(IVistrel* handle);
VistrelResult Vistrel_RegisterEntitySelectionStatusChangeCallback(IVistrel* handle,
                                                                  EntitySelectionStatusChangeCallback callback);
VistrelResult Vistrel_RegisterContextMenuOpenCallback(IVistrel* handle, ContextMenuOpenCallback callback);

// Scene interaction: while it is on, the callbacks hear the pointer enter, rest on, leave and
// click model instances (type 0) and placeholders (type 1), for every entity (group 2147483647)
// or the members of one entity group; one callback per (type, group, kinds), null removes it.
// Callbacks run on the render thread.
VistrelResult Vistrel_EnterSceneInteractionMode(IVistrel* handle);
VistrelResult Vistrel_LeaveSceneInteractionMode(IVistrel* handle);
VistrelResult Vistrel_SetOnEntityInteractionCallback(IVistrel* handle, SceneEntityType type, int group,
                                                     EntityInteractionEventKind kinds,
                                                     EntityInteractionCallback callback);

// Highlights of model and placeholder instances while scene interaction is on (INVALID_STATE
// otherwise); `effectParams` points to the record of the kind and may be null only for kind 0.
// Every instance is tried; `results` (optional, one per instance) gets each answer and the first
// failure is the answer. The layer that draws highlights is not part of this renderer: the calls
// answer GENERIC_ERROR after their checks.
VistrelResult Vistrel_SetModelHighlights(IVistrel* handle, uint32_t count, const IdInstancePair* instances,
                                         EntityVisualEffects effect, const void* effectParams, int* results);
VistrelResult Vistrel_SetPlaceholderHighlights(IVistrel* handle, uint32_t count, const IdInstancePair* instances,
                                               EntityVisualEffects effect, const void* effectParams, int* results);
VistrelResult Vistrel_RemoveModelHighlights(IVistrel* handle, uint32_t count, const IdInstancePair* instances,
                                            int* results);
VistrelResult Vistrel_RemovePlaceholderHighlights(IVistrel* handle, uint32_t count, const IdInstancePair* instances,
                                                  int* results);

// Asset placement. Requests are carried out at the next frame. In single placement a left click
// on a surface of the scene places the placeholder model there: the placed callback hears the
// model, the count (1) and the transformation. Multi placement keeps `sel_mode` at 3; its area
// selection and distribution need shapes this renderer does not draw and are refused there.
VistrelResult Vistrel_EnterSingleAssetPlacementMode(IVistrel* handle, uint32_t placeholderModel);
VistrelResult Vistrel_LeaveSingleAssetPlacementMode(IVistrel* handle);
VistrelResult Vistrel_SetOnPlaceholderPlacedCallback(IVistrel* handle, PlaceholderPlacedCallback callback);
VistrelResult Vistrel_EnterMultiAssetPlacementMode(IVistrel* handle);
VistrelResult Vistrel_LeaveMultiAssetPlacementMode(IVistrel* handle);
VistrelResult Vistrel_SetAssetAreaSelectionMethod(IVistrel* handle, MultiAssetPlacementAreaSelectionMethodType method);
VistrelResult Vistrel_SetRectangleSelectionWidth(IVistrel* handle, float width);
VistrelResult Vistrel_ClearSelectedAssetPlacementArea(IVistrel* handle);
VistrelResult Vistrel_GenerateAssetDistribution(IVistrel* handle, MultiAssetPlacementDistributionType type,
                                                uint32_t count, const uint32_t* assetIds, bool randomRotation,
                                                AssetDistributionCallback callback, float density, float overlapFactor);
VistrelResult Vistrel_SetOnAreaSelectionStateChangedCallback(IVistrel* handle,
                                                             AreaSelectionStateChangedCallback callback);
VistrelResult Vistrel_SetOnAreaSelectionChangedCallback(IVistrel* handle, AreaSelectionChangedCallback callback);
// Always NOT_IMPLEMENTED.
VistrelResult Vistrel_SetIsMultiAssetPlacementPreviewEnabled(IVistrel* handle, bool enabled);

// Group translation and the group rotation marker (requests carried out at the next frame).
VistrelResult Vistrel_SetGroupTranslationCallback(IVistrel* handle, GroupTranslationUpdateCallback callback);
VistrelResult Vistrel_EnterGroupTranslationMode(IVistrel* handle, int group);
VistrelResult Vistrel_LeaveGroupTranslationMode(IVistrel* handle);
VistrelResult Vistrel_SetGroupTranslationDirection(IVistrel* handle, GroupTranslationDirection direction);
VistrelResult Vistrel_CancelGroupTranslation(IVistrel* handle);
VistrelResult Vistrel_ShowGroupRotationMarker(IVistrel* handle, const vistrel::api::Vec<3, float>* position);
VistrelResult Vistrel_HideGroupRotationMarker(IVistrel* handle);

// Sky box: true when the image file loads and is a horizontal or vertical cross or a panorama
// twice as wide as high. No handle.
bool Vistrel_ValidateSkyboxFile(const wchar_t* file);

// Sound sources. A source whose file is missing is recorded all the same and answered with
// INVALID_FILE.
VistrelResult Vistrel_AddSoundSource(IVistrel* handle, SoundSourceParamsAPI source);
VistrelResult Vistrel_UpdateSoundSource(IVistrel* handle, SoundSourceParamsAPI source);
VistrelResult Vistrel_RemoveSoundSource(IVistrel* handle, uint32_t id);
VistrelResult Vistrel_RemoveAllSoundSources(IVistrel* handle);

// Placeholders. Geometry and instances are kept by the world like models and take effect with
// the next world update; the minimal scale and the rotation snapping (whole degrees, 0 to 359)
// are set through the console. Edit requests are carried out at the next frame; editing needs
// gizmos this renderer does not draw, so no edit becomes active.
VistrelResult Vistrel_CreatePlaceholderModel(IVistrel* handle, uint32_t modelId,
                                             const PlaceholderGeometryParams* params);
VistrelResult Vistrel_RemovePlaceholderModel(IVistrel* handle, uint32_t modelId);
VistrelResult Vistrel_RemoveAllPlaceholders(IVistrel* handle);
VistrelResult Vistrel_ClearMultiPlacementPlaceholders();
VistrelResult Vistrel_AddPlaceholderInstances(IVistrel* handle, uint32_t count, const ModelInstanceIdApi* ids,
                                              const PlaceholderInstanceParams* params, VistrelResult* results);
VistrelResult Vistrel_RemovePlaceholderInstances(IVistrel* handle, uint32_t count, const ModelInstanceIdApi* ids,
                                                 VistrelResult* results);
VistrelResult Vistrel_SetMinimalPlaceholderScale(IVistrel* handle, float scale);
VistrelResult Vistrel_SetPlaceholderRotationSnapping(IVistrel* handle, float degrees);
VistrelResult
Vistrel_SetOnPlaceholderTransformationStatusChangedCallback(IVistrel* handle,
                                                            PlaceholderTransformationStatusChangedCallback callback);
VistrelResult Vistrel_SetOnPlaceholderTransformedCallback(IVistrel* handle, PlaceholderTransformedCallback callback);
VistrelResult Vistrel_EnterPlaceholderEditMode(IVistrel* handle, uint32_t modelId, uint32_t instanceId,
                                               PlaceholderEditKind kind);
VistrelResult Vistrel_LeavePlaceholderEditMode(IVistrel* handle);
VistrelResult Vistrel_GetPlaceholderTransformation(IVistrel* handle, uint32_t modelId, uint32_t instanceId,
                                                   vistrel::api::Mat<4, 4, float>* out);
VistrelResult Vistrel_CancelCurrentPlaceholderTransformation(IVistrel* handle,
                                                             const vistrel::api::Mat<4, 4, float>* transform);

// Mouse and keyboard. Key codes are the renderer's key code space (the numbers of the macOS
// virtual key codes; the application maps its window system's keys to them).
VistrelResult Vistrel_AddMouseDelta(IVistrel* handle, int dx, int dy, bool left, bool right, bool middle, float nx,
                                    float ny, float px, float py, bool moveView);
VistrelResult Vistrel_AddWheelDelta(IVistrel* handle, int delta, bool left, bool right, bool middle, float nx, float ny,
                                    float px, float py);
VistrelResult Vistrel_HandleMouseDown(IVistrel* handle, unsigned short button, bool left, bool right, bool middle,
                                      float nx, float ny, float px, float py);
VistrelResult Vistrel_HandleMouseClick(IVistrel* handle, unsigned short button, bool left, bool right, bool middle,
                                       float nx, float ny, float px, float py);
VistrelResult Vistrel_HandleMouseDoubleclick(IVistrel* handle, unsigned short button, bool left, bool right,
                                             bool middle, float nx, float ny, float px, float py);
VistrelResult Vistrel_HandleMouseRelease(IVistrel* handle, unsigned short button, bool left, bool right, bool middle,
                                         float nx, float ny, float px, float py);
VistrelResult Vistrel_HandleKeyDown(IVistrel* handle, unsigned short key, bool hasCharacter, wchar_t character);
VistrelResult Vistrel_HandleKeyUp(IVistrel* handle, unsigned short key);
VistrelResult Vistrel_RegisterKeyDownCallback(IVistrel* handle, unsigned short key, void (*callback)());
VistrelResult Vistrel_RegisterKeyUpCallback(IVistrel* handle, unsigned short key, void (*callback)());
VistrelResult Vistrel_RegisterInputDeviceChangeCallback(IVistrel* handle, void (*callback)(VistrelInputDevice));
VistrelResult Vistrel_GetInputDevice(IVistrel* handle, int* device);

// Captures. A screenshot of the current view is written by the path's extension (a relative path
// into the user data folder, ".png" added when there is none) once the view has converged; the
// finish callback then receives the result (CANCELLED when cancelled) and the progress callback
// the growing progress, both on the render thread. A capture running answers INVALID_OPERATION.
VistrelResult Vistrel_StartScreenshotCapturing(IVistrel* handle, const wchar_t* path, void (*onFinished)(int),
                                               void (*onProgress)(float));
VistrelResult Vistrel_StartBatchScreenshotCapturing(IVistrel* handle, const wchar_t* pattern, void (*onFinished)(int),
                                                    void (*onProgress)(float));
VistrelResult Vistrel_StartPanoramaCapturing(IVistrel* handle, const wchar_t* path, void (*onFinished)(int),
                                             void (*onProgress)(float));
VistrelResult Vistrel_StartVideoCapturing(IVistrel* handle, const wchar_t* path, void (*onFinished)(int),
                                          void (*onProgress)(float));
VistrelResult Vistrel_StartVideoPreview(IVistrel* handle, int fromKeyframe, int toKeyframe, void (*onFinished)(int));
VistrelResult Vistrel_CancelCapturing(IVistrel* handle);
VistrelResult Vistrel_ShowCaptureSafeFrame(IVistrel* handle, bool show, void (*onPreviewClosed)(int));

// The video path and its key frames, as the editor holds them (VistrelVideoEditorTypes.h). The
// changing calls answer INVALID_OPERATION while a key frame is entered (updating, entering and
// leaving excepted) and INVALID_PARAMETER, changing nothing, when the result would not be a valid
// path; a key frame index outside the path answers INVALID_ID. Entering and leaving take effect
// in the next frame. Vistrel_GetVideopath hands out the path's XML text in a block of `size` bytes
// (no terminating zero) from malloc, for the caller to free.
VistrelResult Vistrel_GetVideoEditorState(IVistrel* handle, bool* enabled);
VistrelResult Vistrel_SetVideoEditorState(IVistrel* handle, bool enabled);
VistrelResult Vistrel_GetVideopath(IVistrel* handle, char** data, int32_t* size);
VistrelResult Vistrel_SetVideopath(IVistrel* handle, const char* data, uint32_t length);
VistrelResult Vistrel_GetVideoPathKeyframeCount(IVistrel* handle, int32_t* count);
VistrelResult Vistrel_GetVideoPathParameters(IVistrel* handle, VideoPathParameters* parameters);
VistrelResult Vistrel_SetVideoPathParameters(IVistrel* handle, const VideoPathParameters* parameters);
VistrelResult Vistrel_GetKeyframeParameters(IVistrel* handle, int32_t index, KeyframeParameters* keyframe);
VistrelResult Vistrel_CreateKeyframe(IVistrel* handle, const KeyframeParameters* keyframe, int32_t index);
VistrelResult Vistrel_DeleteKeyframe(IVistrel* handle, int32_t index);
VistrelResult Vistrel_DeleteAllKeyframes(IVistrel* handle);
VistrelResult Vistrel_UpdateKeyframe(IVistrel* handle, const KeyframeParameters* keyframe, int32_t index);
VistrelResult Vistrel_EnterKeyframe(IVistrel* handle, int32_t index);
VistrelResult Vistrel_LeaveKeyframe(IVistrel* handle);
VistrelResult Vistrel_GetEnteredKeyframe(IVistrel* handle, int32_t* index);
VistrelResult Vistrel_RegisterOnKeyframeEnteredInteractivelyCallback(IVistrel* handle, void (*callback)(uint32_t));
VistrelResult Vistrel_RegisterOnKeyframeCreatedInteractivelyCallback(IVistrel* handle, void (*callback)(uint32_t));

// Standalone viewer bundles of the current scene: the name (no path separators or reserved
// characters) and the absolute folder are checked; the export itself is not part of this renderer
// and answers NOT_IMPLEMENTED once the arguments pass.
typedef int32_t StandaloneMode; // 0 plain, 1 slim, 2 web
VistrelResult Vistrel_StartCreateStandalone(IVistrel* handle, const wchar_t* dir, const wchar_t* standaloneName,
                                            StandaloneMode mode, void (*onFinished)(int32_t, const char*));

// Window, console commands and waits. A wait that ends without its frames or its command having
// run (the render loop ended, or the wait timed out) answers INTERNAL_TIMEOUT.
VistrelResult Vistrel_ExecuteConsoleCommand(IVistrel* handle, const wchar_t* command, bool wait);
VistrelResult Vistrel_LoadConfig(IVistrel* handle, const wchar_t* file, bool wait);
VistrelResult Vistrel_WaitForNumFramesRendered(IVistrel* handle, size_t numFrames);
VistrelResult Vistrel_WaitForLoopModeIdle(IVistrel* handle);
VistrelResult Vistrel_TriggerWindowFocusChanged(IVistrel* handle, bool focused);
VistrelResult Vistrel_GetWindowContentResolutionAndPosition(IVistrel* handle, int32_t* width, int32_t* height,
                                                            int32_t* x, int32_t* y);
VistrelResult Vistrel_ResizeWindow(IVistrel* handle, int32_t width, int32_t height);
VistrelResult Vistrel_UpdateRendererScaleFactor(IVistrel* handle, float factor);
VistrelResult Vistrel_SystemSleep(IVistrel* handle);
VistrelResult Vistrel_SystemResume(IVistrel* handle);

// World updates, models and instances. Every call checks its records, including that indices,
// material groups and streams lie within the buffers they name (INVALID_PARAMETER with a message).
VistrelResult Vistrel_BeginUpdateWorld(IVistrel* handle);
// The callback (may be null) is called on the render thread with 0 once the switch is done.
VistrelResult Vistrel_UpdateWorld(IVistrel* handle, void (*callback)(int));
VistrelResult Vistrel_EndUpdateWorld(IVistrel* handle);
VistrelResult Vistrel_ClearWorld(IVistrel* handle);
VistrelResult Vistrel_CreateModelFromGeometry(IVistrel* handle, uint32_t modelId, const ModelGeometryParams* params);
VistrelResult Vistrel_CreateModelFromGeometryExtended(IVistrel* handle, uint32_t modelId,
                                                      const ModelGeometryParamsExtended* params);
VistrelResult Vistrel_CreateModelFromAssetFile(IVistrel* handle, uint32_t modelId, const wchar_t* filename);
VistrelResult Vistrel_AddModelInstance(IVistrel* handle, uint32_t modelId, uint32_t instanceId,
                                       const ModelInstanceParams* params);
VistrelResult Vistrel_AddModelInstances(IVistrel* handle, uint32_t count, const ModelInstanceIdApi* ids,
                                        const ModelInstanceParams* params, VistrelResult* results);
VistrelResult Vistrel_RemoveModelInstance(IVistrel* handle, uint32_t modelId, uint32_t instanceId);
VistrelResult Vistrel_RemoveModelInstances(IVistrel* handle, uint32_t count, const ModelInstanceIdApi* ids,
                                           VistrelResult* results);
VistrelResult Vistrel_RemoveModel(IVistrel* handle, uint32_t modelId);

// Materials: a named texture file that does not exist answers INVALID_TEXTURE; the material is
// added without it.
VistrelResult Vistrel_AddMaterial(IVistrel* handle, uint32_t materialId, const ApiMaterialParams* params,
                                  const ApiTextureParams* textureParams);
VistrelResult Vistrel_RemoveMaterial(IVistrel* handle, uint32_t materialId);
VistrelResult Vistrel_RemoveAllMaterials(IVistrel* handle);

// Lights: non-finite positions, rotations, colours, intensities and beam angles are refused.
VistrelResult Vistrel_AddLight(IVistrel* handle, uint32_t lightId, const LightParams* params);
VistrelResult Vistrel_RemoveLight(IVistrel* handle, uint32_t lightId);

// Transformations split into translation, rotation in degrees and scale, and built back. No
// handle.
VistrelResult Vistrel_DecomposeTransformationMatrix(const vistrel::api::Mat<4, 4, float>* transform,
                                                    vistrel::api::Vec<3, float>* translation,
                                                    vistrel::api::Vec<3, float>* rotation,
                                                    vistrel::api::Vec<3, float>* scale);
VistrelResult Vistrel_ComposeTransformationMatrix(const vistrel::api::Vec<3, float>* translation,
                                                  const vistrel::api::Vec<3, float>* rotation,
                                                  const vistrel::api::Vec<3, float>* scale,
                                                  vistrel::api::Mat<4, 4, float>* transform);

// Footprint paths of the scene: the outer outlines of the scene's relevant models seen from above,
// closed paths in metres from the footprint image's corner; `a` paths of b[i] points each, the
// points back to back. Answered once on the render thread at its next frame; the callback must
// copy what it keeps. A NULL callback answers INVALID_PARAMETER.
using FootprintPathsCallback = void (*)(unsigned a, const unsigned* b, unsigned pointCount,
                                        vistrel::api::Vec<2, float>* points, void* userData);
using GroupIntersectionsCallback = void (*)(int queryId, unsigned countA, const IdInstancePair* a, unsigned countB,
                                            const IdInstancePair* b);
VistrelResult Vistrel_RequestFootprintPaths(IVistrel* handle, FootprintPathsCallback callback, void* userData);
VistrelResult Vistrel_QueryIntersectionsOfGroup(IVistrel* handle, int group, int* queryId,
                                                GroupIntersectionsCallback callback);

// Images, without a handle. Any image the renderer reads, as PNG bytes in a block allocated with
// malloc that the caller frees with free (GENERIC_ERROR when the bytes are no image). The kind of
// bump map an image file holds: first by its name ("_h", "_n", "_d" before the extension), then
// by its pixels; 0 when it cannot be read.
VistrelResult Vistrel_ConvertToPng(const unsigned char* data, int size, void** pngData, unsigned* pngSize);
typedef int32_t BumpMapType; // 0 unknown, 1 height map, 2 normal map, 3 displacement map
BumpMapType Vistrel_DetectBumpMapType(const wchar_t* file);
BumpMapType Vistrel_DetectBumpMapTypeFromBuffer(const unsigned char* data, int32_t size, const char* fileName);
// Whether a video file can be played as a video texture: 0 not a video extension, 1 the video
// libraries are missing, 2 no video stream, 3 codec or pixel format not supported, 4 supported.
int32_t Vistrel_CheckVideoTextureSupport(const wchar_t* videoFile);
// The video's first frame written as an image (by the file name's extension): OK, GENERIC_ERROR
// (libraries missing, decoding failed, image not written) or INVALID_FILE (no frame to read).
VistrelResult Vistrel_GenerateVideoThumbnail(const wchar_t* videoFile, const wchar_t* thumbnailFile);

// Saved views.
VistrelResult Vistrel_AddView(IVistrel* handle, uint32_t viewId, const wchar_t* name, const ViewParamsAPI* params);
VistrelResult Vistrel_RemoveView(IVistrel* handle, uint32_t viewId);
VistrelResult Vistrel_RemoveAllViews(IVistrel* handle);

} // extern "C"
